# The compiler and linker flags Debian builds its own packages with, asked of dpkg-buildflags
# (package dpkg-dev) with every hardening feature on, so the packaged program is built the way
# a program from the archive would be: fortified string and memory calls, stack protector,
# read-only relocations bound at start. Newer dpkg also asks for stack clash protection and
# control-flow protection on x86-64; bookworm's does not, so those are added here when the
# compiler takes them.
find_program(QUARNEL_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT QUARNEL_DPKG_BUILDFLAGS)
  message(FATAL_ERROR "QUARNEL_HARDEN needs dpkg-buildflags (package dpkg-dev)")
endif()

function(quarnel_debian_flags variable out)
  # Run from the source folder, so its -ffile-prefix-map maps the sources to ".".
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
            ${QUARNEL_DPKG_BUILDFLAGS} --get ${variable}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  set(${out} "${flags}" PARENT_SCOPE)
endfunction()

quarnel_debian_flags(CPPFLAGS debian_cppflags)
quarnel_debian_flags(CXXFLAGS debian_cxxflags)
quarnel_debian_flags(LDFLAGS debian_ldflags)

include(CheckCXXCompilerFlag)
set(extra_flags)
foreach(flag -fstack-clash-protection -fcf-protection)
  string(MAKE_C_IDENTIFIER "QUARNEL_HAS${flag}" has_flag)
  check_cxx_compiler_flag(${flag} ${has_flag})
  if(${has_flag})
    string(APPEND extra_flags " ${flag}")
  endif()
endforeach()

# Before the build type's own flags on the command line, so Release keeps its -O3.
string(APPEND CMAKE_CXX_FLAGS " ${debian_cppflags} ${debian_cxxflags}${extra_flags}")
string(APPEND CMAKE_EXE_LINKER_FLAGS " ${debian_ldflags}")
string(APPEND CMAKE_SHARED_LINKER_FLAGS " ${debian_ldflags}")
message(STATUS "Debian build flags: ${CMAKE_CXX_FLAGS} | ${CMAKE_EXE_LINKER_FLAGS}")

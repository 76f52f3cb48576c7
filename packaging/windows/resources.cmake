# The Windows program's resources: icon, version information and manifest, compiled by the
# resource compiler into the program. The icon file is drawn on the build machine by the Linux
# build's export_app_icon (tools/build-windows does that and names it here); without one the
# program still builds, with Windows' default icon.
set(QUARNEL_WINDOWS_ICON "" CACHE FILEPATH "The program's .ico file, drawn by export_app_icon --ico")

function(quarnel_add_windows_resources target)
  set(QUARNEL_PUBLISHER "${QUARNEL_MAINTAINER_NAME}")
  set(QUARNEL_COPYRIGHT "Copyright (c) 2026 ${QUARNEL_MAINTAINER_NAME}")
  set(QUARNEL_VERSION_QUAD "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0")
  set(QUARNEL_VERSION_COMMAS "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/windows-resources)
  set(QUARNEL_MANIFEST ${dir}/${target}.manifest)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/quarnel-email-extractor.manifest
                 ${QUARNEL_MANIFEST} @ONLY)
  if(QUARNEL_WINDOWS_ICON)
    set(QUARNEL_RC_ICON_LINE "1 ICON \"${QUARNEL_WINDOWS_ICON}\"")
  else()
    message(STATUS "QUARNEL_WINDOWS_ICON not set: the program gets Windows' default icon")
    set(QUARNEL_RC_ICON_LINE "")
  endif()
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/quarnel-email-extractor.rc.in
                 ${dir}/${target}.rc @ONLY)
  target_sources(${target} PRIVATE ${dir}/${target}.rc)
  set_property(SOURCE ${dir}/${target}.rc APPEND PROPERTY OBJECT_DEPENDS
               ${QUARNEL_MANIFEST} ${QUARNEL_WINDOWS_ICON})
endfunction()

# Runs one QTest program under Wine with its report written to a file (QTest's console output
# does not reach a Unix terminal there), shows the report and fails as the program failed.
# Where QUARNEL_JUNIT_DIR names a folder, the same report goes there as JUnit too, named after
# the text one, for tools/test-windows to count.
# Usage: cmake -DEMULATOR=wine64 -DPROGRAM=test.exe -DREPORT=test.txt [-DDPI=192] -P run_under_wine.cmake
# With DPI, in the Wine prefix at that many dots per inch that QUARNEL_WINE_PREFIX_<DPI> names
# (tools/test-windows makes one for 144 and one for 192).
if(DPI)
  if(NOT DEFINED ENV{QUARNEL_WINE_PREFIX_${DPI}})
    message(FATAL_ERROR "QUARNEL_WINE_PREFIX_${DPI} names no Wine prefix at ${DPI} dots per inch: "
                        "tools/test-windows makes one")
  endif()
  set(ENV{WINEPREFIX} "$ENV{QUARNEL_WINE_PREFIX_${DPI}}")
endif()
file(REMOVE ${REPORT})
set(junit)
if(DEFINED ENV{QUARNEL_JUNIT_DIR})
  get_filename_component(name ${REPORT} NAME_WE)
  set(junit -o Z:$ENV{QUARNEL_JUNIT_DIR}/${name}.xml,junitxml)
endif()
# Wine sees this machine's root as drive Z:.
execute_process(COMMAND ${EMULATOR} ${PROGRAM} -o Z:${REPORT},txt ${junit} RESULT_VARIABLE result)
if(EXISTS ${REPORT})
  file(READ ${REPORT} report)
  # Wine 8 lacks EnableNonClientDpiScaling, which Qt calls for every window it makes there (on
  # Windows 10 and later Qt takes another way): the line says nothing of our code.
  set(wine_gap "QCRITICAL: [^\n]* EnableNonClientDpiScaling\\(\\) failed for HWND [^\n]*\n")
  string(REGEX MATCHALL "${wine_gap}" gaps "${report}")
  list(LENGTH gaps gap_count)
  string(REGEX REPLACE "${wine_gap}" "" report "${report}")
  message("${report}")
  if(gap_count GREATER 0)
    message("(${gap_count} lines \"EnableNonClientDpiScaling() failed\" left out: a call Wine lacks)")
  endif()
else()
  message("no report from ${PROGRAM}")
endif()
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} failed: ${result}")
endif()

# Fails when an include under src/ names a path with "..": such a path could reach a higher
# layer's folder past the include roots (through the including file's own folder, or through
# the link of a layer root).
file(GLOB_RECURSE sources "${SOURCE_DIR}/src/*.h" "${SOURCE_DIR}/src/*.cpp")
set(climbing)
foreach(source ${sources})
  file(STRINGS ${source} hits REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]*\\.\\./")
  foreach(hit ${hits})
    list(APPEND climbing "${source}: ${hit}")
  endforeach()
endforeach()
if(climbing)
  list(JOIN climbing "\n" report)
  message(FATAL_ERROR "Includes that climb out of their layer:\n${report}")
endif()

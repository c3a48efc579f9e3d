# Runs ostrel-report once (through EMULATOR, such as Wine, where one is given) and compares its
# standard output, standard error and exit status with the expected ones: EXPECTED.stdout and
# EXPECTED.stderr (a missing file means empty). Standard input is the file INPUT where one is
# given, else empty.
# A case that NEEDS a file that is missing is skipped.
if(NEEDS AND NOT EXISTS "${NEEDS}")
  message("SKIPPED: ${NEEDS} is missing")
  return()
endif()
get_filename_component(actual_dir "${ACTUAL}" DIRECTORY)
file(MAKE_DIRECTORY "${actual_dir}")
if(NOT INPUT)
  set(INPUT /dev/null)
  if(CMAKE_HOST_WIN32)
    set(INPUT NUL)
  endif()
endif()
execute_process(
  COMMAND ${EMULATOR} "${REPORT}" ${ARGS}
  INPUT_FILE "${INPUT}"
  OUTPUT_FILE "${ACTUAL}.stdout"
  ERROR_FILE "${ACTUAL}.stderr"
  RESULT_VARIABLE exit_code
  TIMEOUT 30)

set(failed FALSE)
if(NOT exit_code STREQUAL EXPECTED_EXIT)
  message(SEND_ERROR "exit status ${exit_code}, expected ${EXPECTED_EXIT}")
  set(failed TRUE)
endif()
foreach(stream stdout stderr)
  if(NOT EXISTS "${EXPECTED}.${stream}")
    file(TOUCH "${ACTUAL}.${stream}.empty")
    set(expected_file "${ACTUAL}.${stream}.empty")
  else()
    set(expected_file "${EXPECTED}.${stream}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${expected_file}" "${ACTUAL}.${stream}"
                  RESULT_VARIABLE different)
  if(different)
    file(READ "${ACTUAL}.${stream}" got)
    message(SEND_ERROR "${stream} differs from ${expected_file}; got:\n${got}")
    set(failed TRUE)
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "case failed")
endif()

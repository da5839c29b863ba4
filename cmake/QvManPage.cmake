# Writes a gzipped man page from a program's --help with help2man (cmake -P).
#   -DPROGRAM=<executable> -DNAME=<one-line description, ASCII: help2man takes it as Latin-1>
#   -DVERSION=<version>
#   -DOUTPUT=<file.1> [-DREPLACE_FROM=<text> -DREPLACE_TO=<text>]
# REPLACE_* swaps a build-tree path in the help text for its installed place.
set(ENV{QT_QPA_PLATFORM} offscreen)
execute_process(
  COMMAND help2man --no-info --locale=C.UTF-8 --section=1 "--name=${NAME}"
    "--version-string=${VERSION}" "${PROGRAM}"
  OUTPUT_VARIABLE page
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "help2man ${PROGRAM}: ${status}")
endif()
if(REPLACE_FROM)
  # help2man writes every hyphen of the text as \-.
  string(REPLACE "-" "\\-" from "${REPLACE_FROM}")
  string(REPLACE "-" "\\-" to "${REPLACE_TO}")
  string(REPLACE "${from}" "${to}" page "${page}")
endif()
file(WRITE "${OUTPUT}" "${page}")
execute_process(COMMAND gzip -9nf "${OUTPUT}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip ${OUTPUT}: ${status}")
endif()

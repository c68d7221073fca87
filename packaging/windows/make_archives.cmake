# Makes the two Windows archives (see CMakeLists.txt) from a built tree:
#   cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DSTAGE=... -DPACKAGES=... -DNAME=...
#     -DPROGRAMS=a.exe;b.exe -DSTRIP=... -DGROFF=... -P make_archives.cmake
# Text files get CRLF line ends, for the editors of Windows.

# Writes `text` to `file` with CRLF line ends.
function(write_windows_text file text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE "${file}" "${text}")
endfunction()

# Packs the folder `folder` of STAGE into `zip`, the folder's name its top.
function(pack folder zip)
  file(REMOVE "${zip}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf "${zip}" --format=zip "${folder}"
    WORKING_DIRECTORY "${STAGE}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "packing ${zip} failed")
  endif()
  message(STATUS "Packed ${zip}")
endfunction()

file(REMOVE_RECURSE "${STAGE}")
file(MAKE_DIRECTORY "${PACKAGES}")
file(READ "${SOURCE_DIR}/LICENSE" license)

# The library: what the install's development component holds.
set(library "${STAGE}/${NAME}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --component development --prefix "${library}"
  OUTPUT_QUIET RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "installing the library into ${library} failed")
endif()
# Wherever the archive is unpacked, pkg-config finds the rest from the
# file's own folder.
set(pc_file "${library}/lib/pkgconfig/qzt38.pc")
file(READ "${pc_file}" pc)
string(REGEX REPLACE "^prefix=[^\n]*" "prefix=\${pcfiledir}/../.." pc "${pc}")
file(WRITE "${pc_file}" "${pc}")
write_windows_text("${library}/LICENSE.txt" "${license}")
pack("${NAME}" "${PACKAGES}/${NAME}.zip")

# The programs, stripped of their symbols, with the filter's manual as
# plain text.
set(portable "${STAGE}/${NAME}-portable")
file(MAKE_DIRECTORY "${portable}")
foreach(program IN LISTS PROGRAMS)
  cmake_path(GET program FILENAME name)
  execute_process(COMMAND "${STRIP}" -o "${portable}/${name}" "${program}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "stripping ${program} failed")
  endif()
endforeach()
execute_process(COMMAND "${GROFF}" -man -Tascii -P-cbou "${SOURCE_DIR}/doc/lessambig.1"
  OUTPUT_VARIABLE manual RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "formatting the manual failed")
endif()
write_windows_text("${portable}/lessambig.txt" "${manual}")
file(READ "${SOURCE_DIR}/packaging/windows/README.txt" readme)
write_windows_text("${portable}/README.txt" "${readme}")
write_windows_text("${portable}/LICENSE.txt" "${license}")
pack("${NAME}-portable" "${PACKAGES}/${NAME}-portable.zip")

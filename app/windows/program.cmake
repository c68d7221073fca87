# The window program on Windows: a GUI executable, linked statically (no
# MinGW DLL beside it), with its icon, manifest and version resource.
enable_language(RC)

# The icon: the 32 x 32 main icon as the program shows it, and the other
# sizes Windows asks for drawn from the scalable icon, in one .ico.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_program(IMAGEMAGICK_CONVERT convert REQUIRED)
set(icon_folder ${CMAKE_CURRENT_BINARY_DIR}/windows-icon)
set(QZT38_ICON_FILE ${CMAKE_CURRENT_BINARY_DIR}/qzt38.ico)
set(icon_commands COMMAND ${CMAKE_COMMAND} -E make_directory ${icon_folder})
set(icon_pngs "")
foreach(size IN ITEMS 16 24 48 64 256)
  list(APPEND icon_commands COMMAND ${RSVG_CONVERT} --width=${size} --height=${size}
    --output=${icon_folder}/${size}.png ${CMAKE_CURRENT_SOURCE_DIR}/qzt38.svg)
  list(APPEND icon_pngs ${icon_folder}/${size}.png)
endforeach()
list(INSERT icon_pngs 2 ${CMAKE_CURRENT_SOURCE_DIR}/mainicon.xpm)
add_custom_command(OUTPUT ${QZT38_ICON_FILE}
  ${icon_commands}
  COMMAND ${IMAGEMAGICK_CONVERT} ${icon_pngs} -strip ${QZT38_ICON_FILE}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/qzt38.svg ${CMAKE_CURRENT_SOURCE_DIR}/mainicon.xpm
  COMMENT "Making the Windows icon")
add_custom_target(qzt38_windows_icon DEPENDS ${QZT38_ICON_FILE})

set(QZT38_MANIFEST_FILE ${CMAKE_CURRENT_BINARY_DIR}/qzt38.exe.manifest)
configure_file(windows/qzt38.exe.manifest.in ${QZT38_MANIFEST_FILE} @ONLY)
configure_file(windows/qzt38.rc.in ${CMAKE_CURRENT_BINARY_DIR}/qzt38.rc @ONLY)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/qzt38.rc PROPERTIES
  OBJECT_DEPENDS "${QZT38_ICON_FILE};${QZT38_MANIFEST_FILE}")

add_executable(qzt38 WIN32 qzt38.cpp ${CMAKE_CURRENT_BINARY_DIR}/qzt38.rc)
add_dependencies(qzt38 qzt38_windows_icon)
target_link_libraries(qzt38 PRIVATE qzt38::ui qzt38::core)
target_link_options(qzt38 PRIVATE -static $<$<CONFIG:Release,MinSizeRel>:-s>)
install(TARGETS qzt38 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT window)

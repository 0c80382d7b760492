# Runs at install time, so the files that name installed paths name the prefix given then
# (`cmake --install build --prefix DIR`, the package's /usr), not the one configured. The caller
# sets TESSARY_DATA, TESSARY_STAGING and the GNUInstallDirs folders TESSARY_BINDIR, TESSARY_DATADIR,
# TESSARY_MANDIR, TESSARY_DOCDIR, and PROJECT_VERSION.
function(tessary_full_path out dir)
  if(IS_ABSOLUTE "${dir}")
    set(${out} "${dir}" PARENT_SCOPE)
  else()
    set(${out} "${CMAKE_INSTALL_PREFIX}/${dir}" PARENT_SCOPE)
  endif()
endfunction()
tessary_full_path(bindir "${TESSARY_BINDIR}")
tessary_full_path(datadir "${TESSARY_DATADIR}")
tessary_full_path(mandir "${TESSARY_MANDIR}")
tessary_full_path(docdir "${TESSARY_DOCDIR}")

# One staging folder per prefix: two installations from one build at once do not mix.
string(SHA1 prefix_key "${CMAKE_INSTALL_PREFIX}")
set(stage "${TESSARY_STAGING}/${prefix_key}")

# gzip -n: no name or time stamp, so the same text compresses to the same bytes.
function(tessary_gzip file)
  execute_process(COMMAND gzip -9n -c "${file}" OUTPUT_FILE "${file}.gz" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "gzip ${file}: ${rc}")
  endif()
endfunction()

# The bus starts the installed server by its name.
set(QUORLIN32_INSTALLED "${bindir}/quorlin32")
configure_file("${TESSARY_DATA}/QUORLIB.Quorlin32.service.in" "${stage}/QUORLIB.Quorlin32.service"
               @ONLY)
file(INSTALL "${stage}/QUORLIB.Quorlin32.service" DESTINATION "${datadir}/dbus-1/services")

# The manuals name the installed help and service file.
set(DATADIR "${datadir}")
foreach(page tessary32.1 quorlin32.1)
  configure_file("${TESSARY_DATA}/man/${page}" "${stage}/${page}" @ONLY)
  tessary_gzip("${stage}/${page}")
  file(INSTALL "${stage}/${page}.gz" DESTINATION "${mandir}/man1")
endforeach()

configure_file("${TESSARY_DATA}/changelog" "${stage}/changelog" COPYONLY)
tessary_gzip("${stage}/changelog")
file(INSTALL "${stage}/changelog.gz" "${TESSARY_DATA}/copyright" DESTINATION "${docdir}")

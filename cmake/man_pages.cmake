# The man pages, made by scdoc from docs/man/<name>.<section>.scd into ${CMAKE_BINARY_DIR}/man/ and
# installed under share/man/man<section>/.
option(MINUTARY_MAN "Build and install the man pages (needs scdoc)" ON)
if(MINUTARY_MAN)
  find_program(SCDOC scdoc)
  if(NOT SCDOC)
    message(FATAL_ERROR "The man pages need scdoc (scripts/install-deps.sh installs it); "
                        "-DMINUTARY_MAN=OFF builds without them.")
  endif()
  file(GLOB man_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/man/*.scd)
  set(man_pages)
  foreach(source ${man_sources})
    get_filename_component(page ${source} NAME_WLE)  # minutary.1
    string(REGEX REPLACE "^.*\\.([0-9])$" "\\1" section ${page})
    set(output ${CMAKE_BINARY_DIR}/man/${page})
    add_custom_command(
      OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
      COMMAND ${CMAKE_COMMAND} -DSCDOC=${SCDOC} -DSOURCE=${source} -DDESTINATION=${output}
              -P ${CMAKE_SOURCE_DIR}/cmake/scdoc.cmake
      DEPENDS ${source} ${CMAKE_SOURCE_DIR}/cmake/scdoc.cmake
      COMMENT "Man page ${page}"
      VERBATIM)
    install(FILES ${output} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
    list(APPEND man_pages ${output})
  endforeach()
  add_custom_target(man_pages ALL DEPENDS ${man_pages})
endif()

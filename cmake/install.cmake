# cmake --install: the programs under bin/, the sample door directory, the docs, the example host
# configurations and the man pages under share/.
#   cmake --install build --prefix /opt/minutary
include(GNUInstallDirs)
foreach(program minutary musysop door-files host-files)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
install(DIRECTORY ${CMAKE_BINARY_DIR}/sample-door/ DESTINATION ${CMAKE_INSTALL_DATADIR}/minutary/sample-door)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
file(GLOB minutary_docs ${CMAKE_SOURCE_DIR}/docs/*.md)
install(FILES ${minutary_docs} DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/hosts/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/hosts)
include(cmake/man_pages.cmake)

# Install and export rules: the libraries as zel::platform, zel::package (and zel::design once it
# exists), their headers in their folders (includes are "platform/x.h"), the host as bin/zel, and a
# package configuration for find_package(zel CONFIG). The build tree is exported as well, so a
# consumer can point zel_DIR at it without installing.
include(CMakePackageConfigHelpers)

set(ZEL_CONFIG_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/zel)
set(ZEL_EXPORTED_TARGETS zel_options zel_platform)
foreach(target IN ITEMS zel_package zel_design)
  if(TARGET ${target})
    list(APPEND ZEL_EXPORTED_TARGETS ${target})
  endif()
endforeach()

install(TARGETS ${ZEL_EXPORTED_TARGETS} EXPORT zelTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(TARGETS zel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

foreach(dir IN ITEMS platform core adapters connections variables package design)
  if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${dir})
    install(DIRECTORY ${PROJECT_SOURCE_DIR}/${dir}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${dir}
      FILES_MATCHING PATTERN "*.h")
  endif()
endforeach()

install(EXPORT zelTargets NAMESPACE zel:: DESTINATION ${ZEL_CONFIG_DESTINATION})
export(EXPORT zelTargets NAMESPACE zel:: FILE ${PROJECT_BINARY_DIR}/zelTargets.cmake)

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/zelConfig.cmake.in
  ${PROJECT_BINARY_DIR}/cmake/zelConfig.cmake
  INSTALL_DESTINATION ${ZEL_CONFIG_DESTINATION})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/zelConfig.cmake.in
  ${PROJECT_BINARY_DIR}/zelConfig.cmake
  INSTALL_DESTINATION ${PROJECT_BINARY_DIR} INSTALL_PREFIX ${PROJECT_BINARY_DIR})
# Until 1.0 a minor version may change the interface.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/zelConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/cmake/zelConfig.cmake ${PROJECT_BINARY_DIR}/zelConfigVersion.cmake
  DESTINATION ${ZEL_CONFIG_DESTINATION})
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/CHANGELOG.md
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

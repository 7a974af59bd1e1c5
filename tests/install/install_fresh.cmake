# cmake -DBUILD=... -DPREFIX=... -DCONFIG=... -P install_fresh.cmake: installs the build into an
# empty PREFIX, so that nothing an earlier install left there can stand in for a missing file.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX} --config ${CONFIG}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "installing ${BUILD} into ${PREFIX} failed (${status})")
endif()

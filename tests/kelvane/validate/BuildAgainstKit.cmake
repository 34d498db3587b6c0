# cmake -DSOURCE=DIR -DBINARY=DIR -DPREFIX=DIR -DCXX=COMPILER -P BuildAgainstKit.cmake
# Configures and builds a plug-in project against the kit installed under
# PREFIX, as a plug-in author would, with warnings as errors.
foreach(step configure build)
    if(step STREQUAL configure)
        set(command ${CMAKE_COMMAND} -S ${SOURCE} -B ${BINARY} -G Ninja -DCMAKE_PREFIX_PATH=${PREFIX}
            -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS=-Wall -Wextra -Werror")
    else()
        set(command ${CMAKE_COMMAND} --build ${BINARY})
    endif()
    execute_process(COMMAND ${command} RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${SOURCE}: the ${step} step against the kit in ${PREFIX} failed (${result})")
    endif()
endforeach()

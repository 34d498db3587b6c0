# cmake -DNINJA=PROGRAM -DBUILD=DIR -DSOURCE=DIR -DOBJECTS=a.o|b.o... -P ModuleHeaders.cmake
# Every header the module's objects were compiled against is one of host/,
# of plugin/ or of the system, by whatever path a source named it ("..",
# the link to host/, an absolute path): the build's own record of each
# object's headers (ninja -t deps), each path resolved, says so. The include
# roots keep "standin/World.h" out of reach; this keeps "../standin/Echo.h" out.
file(REAL_PATH "${SOURCE}" SOURCE)
file(REAL_PATH "${BUILD}" BUILD)
string(REPLACE "|" ";" objects "${OBJECTS}")
set(targets)
foreach(object IN LISTS objects)
    file(RELATIVE_PATH target ${BUILD} ${object})
    list(APPEND targets ${target})
endforeach()
execute_process(COMMAND ${NINJA} -C ${BUILD} -t deps ${targets}
    OUTPUT_VARIABLE deps RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "ninja -t deps of the module's objects failed: ${errors}")
endif()

string(REPLACE "\n" ";" lines "${deps}")
set(objectsSeen 0)
set(outside)
foreach(line IN LISTS lines)
    if(line MATCHES "^[^ ].*: #deps")
        math(EXPR objectsSeen "${objectsSeen} + 1")
        string(REGEX REPLACE ": #deps.*" "" object "${line}")
    elseif(line MATCHES "^    (.+)$")
        file(REAL_PATH "${CMAKE_MATCH_1}" header BASE_DIRECTORY ${BUILD})
        string(FIND "${header}" "${SOURCE}/" inProject)
        string(FIND "${header}" "${BUILD}/" inBuild)
        string(FIND "${header}" "${SOURCE}/host/" inHost)
        string(FIND "${header}" "${SOURCE}/plugin/" inPlugin)
        # ninja folds "link/.." in its record, so a header reached through the link to host/ may name no file.
        if(NOT EXISTS "${header}" OR
                ((inProject EQUAL 0 OR inBuild EQUAL 0) AND NOT inHost EQUAL 0 AND NOT inPlugin EQUAL 0))
            list(APPEND outside "${object}: ${header}")
        endif()
    endif()
endforeach()

list(LENGTH objects expected)
if(NOT objectsSeen EQUAL expected)
    message(FATAL_ERROR "the build records headers of ${objectsSeen} of the module's ${expected} objects: build first")
endif()
if(outside)
    list(JOIN outside "\n  " text)
    message(FATAL_ERROR "module sources include headers outside host/ and plugin/:\n  ${text}")
endif()
message(STATUS "${objectsSeen} objects of the module, every header of host/, plugin/ or the system")

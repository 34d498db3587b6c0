# find_package(Kelvane): the Kelvane host interface, the stand-in host
# library and the headless host, from the prefix this file was installed in.
#
#   Kelvane::interface   include root holding host/KelvaneApi.h, host/ModuleCallbacks.h, host/KeyCodes.h
#   Kelvane::standin     the stand-in host library a plug-in links against
#   Kelvane::kelvane     the headless host: kelvane run, kelvane validate
#   kelvane_add_plugin(NAME SOURCES file...)
#                        builds libNAME.so, the plug-in of vessel class NAME:
#                        C++20, the ten kvc... callbacks exported and nothing
#                        else, every symbol resolved at link time
get_filename_component(_kelvane_prefix "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)

if(NOT TARGET Kelvane::interface)
    add_library(Kelvane::interface INTERFACE IMPORTED)
    set_target_properties(Kelvane::interface PROPERTIES
        INTERFACE_INCLUDE_DIRECTORIES "${_kelvane_prefix}/include/kelvane"
        INTERFACE_COMPILE_FEATURES cxx_std_20)

    add_library(Kelvane::standin SHARED IMPORTED)
    set_target_properties(Kelvane::standin PROPERTIES
        IMPORTED_LOCATION "${_kelvane_prefix}/lib/libkelvanestandin.so"
        IMPORTED_SONAME libkelvanestandin.so)

    add_executable(Kelvane::kelvane IMPORTED)
    set_target_properties(Kelvane::kelvane PROPERTIES IMPORTED_LOCATION "${_kelvane_prefix}/bin/kelvane")
endif()

set(KELVANE_PLUGIN_EXPORTS "${CMAKE_CURRENT_LIST_DIR}/KelvanePluginExports.map")

function(kelvane_add_plugin name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES")
    if(NOT arg_SOURCES)
        message(FATAL_ERROR "kelvane_add_plugin(${name}): no SOURCES given")
    endif()
    if(arg_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "kelvane_add_plugin(${name}): unknown arguments ${arg_UNPARSED_ARGUMENTS}")
    endif()
    add_library(${name} SHARED ${arg_SOURCES})
    target_link_libraries(${name} PRIVATE Kelvane::interface Kelvane::standin)
    target_compile_features(${name} PRIVATE cxx_std_20)
    set_target_properties(${name} PROPERTIES
        PREFIX "lib"
        CXX_EXTENSIONS OFF
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON
        LINK_DEPENDS "${KELVANE_PLUGIN_EXPORTS}")
    target_link_options(${name} PRIVATE
        "LINKER:--version-script=${KELVANE_PLUGIN_EXPORTS}"
        "LINKER:--no-undefined")
endfunction()

# lantern_module(<target>
#                [DEPENDS <module targets>...]
#                [LIBRARIES <outside targets>...]
#                [PRIVATE_LIBRARIES <outside targets>...])
#
# Makes the folder it is called from one module: a static library of every
# .cpp in it (and in its internal/ folder), included from src/. DEPENDS names
# the modules whose headers this one includes, and only those:
# tools/check-architecture.py reads the list from here and rejects any other
# include. LIBRARIES are outside libraries its headers need; PRIVATE_LIBRARIES
# those only its sources use. A folder with no .cpp becomes an interface
# library. See docs/architecture.md.
function(lantern_module target)
  cmake_parse_arguments(PARSE_ARGV 1 M "" "" "DEPENDS;LIBRARIES;PRIVATE_LIBRARIES")
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
       ${CMAKE_CURRENT_SOURCE_DIR}/internal/*.cpp)
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} PUBLIC ${M_DEPENDS} ${M_LIBRARIES} PRIVATE ${M_PRIVATE_LIBRARIES})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} INTERFACE ${M_DEPENDS} ${M_LIBRARIES} ${M_PRIVATE_LIBRARIES})
  endif()
endfunction()

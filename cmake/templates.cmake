# The built-in template pictures (background motifs and corner ornaments) are drawn at build time by
# tools/art/make-template-art.cpp into Templates/ beside the program and enciphered there into the store the
# program reads; they are never stored in the repository.
set(VELTRANA_TEMPLATE_PICTURES)
set(VELTRANA_TEMPLATE_STORE)
foreach(n RANGE 1 11)
  list(APPEND VELTRANA_TEMPLATE_PICTURES ${VELTRANA_TEMPLATES_DIR}/tlo_${n}.jpg)
  list(APPEND VELTRANA_TEMPLATE_STORE ${VELTRANA_TEMPLATES_DIR}/tlo_${n}.shp)
endforeach()
foreach(n RANGE 1 8)
  list(APPEND VELTRANA_TEMPLATE_PICTURES ${VELTRANA_TEMPLATES_DIR}/naroznik_${n}.png)
  list(APPEND VELTRANA_TEMPLATE_STORE ${VELTRANA_TEMPLATES_DIR}/naroznik_${n}.shp)
endforeach()

# The generator is pure number crunching: built optimised and without sanitizers in every build tree, so that
# drawing takes seconds; it needs only cairo, libjpeg-turbo and the program's atomic writer.
add_executable(make-template-art ${CMAKE_SOURCE_DIR}/tools/art/make-template-art.cpp
  ${VELTRANA_SRC}/services/atomic_file.cpp)
set_target_properties(make-template-art PROPERTIES COMPILE_OPTIONS "-O2;-Wall;-Wextra" LINK_OPTIONS "" AUTOMOC OFF)
target_include_directories(make-template-art PRIVATE ${VELTRANA_SRC})
target_link_libraries(make-template-art PRIVATE PkgConfig::DRAWLIBS PkgConfig::TURBOJPEG Qt6::Core Threads::Threads)

add_custom_command(
  OUTPUT ${VELTRANA_TEMPLATE_PICTURES}
  COMMAND make-template-art ${VELTRANA_TEMPLATES_DIR}
  DEPENDS make-template-art
  COMMENT "Drawing the built-in template pictures"
  VERBATIM)

# The enciphered store the program reads is made here, once, with the program's own cipher: the program never
# writes into its folder, which an installation need not let it do.
add_executable(encipher-template-art ${CMAKE_SOURCE_DIR}/tools/art/encipher-template-art.cpp
  ${VELTRANA_SRC}/project/cryptograph.cpp ${VELTRANA_SRC}/project/tq_filetemplates.cpp
  ${VELTRANA_SRC}/services/atomic_file.cpp)
set_target_properties(encipher-template-art PROPERTIES COMPILE_OPTIONS "-O2;-Wall;-Wextra" LINK_OPTIONS "" AUTOMOC OFF)
target_include_directories(encipher-template-art PRIVATE ${VELTRANA_SRC})
target_link_libraries(encipher-template-art PRIVATE Qt6::Core)

add_custom_command(
  OUTPUT ${VELTRANA_TEMPLATE_STORE}
  COMMAND encipher-template-art ${VELTRANA_TEMPLATES_DIR}
  DEPENDS encipher-template-art ${VELTRANA_TEMPLATE_PICTURES}
  COMMENT "Enciphering the built-in template pictures"
  VERBATIM)
add_custom_target(template_pictures ALL DEPENDS ${VELTRANA_TEMPLATE_PICTURES} ${VELTRANA_TEMPLATE_STORE})

# Installed under the prefix beside the program (CMakeLists.txt), the store only: the program finds it from
# where it is installed (a Templates/ beside it, as in a build tree, wins), so the prefix can move.
set(VELTRANA_TEMPLATES_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/veltrana/Templates)
install(FILES ${VELTRANA_TEMPLATE_STORE} DESTINATION ${VELTRANA_TEMPLATES_INSTALL_DIR})
if(IS_ABSOLUTE ${CMAKE_INSTALL_BINDIR} OR IS_ABSOLUTE ${VELTRANA_TEMPLATES_INSTALL_DIR})
  message(FATAL_ERROR "The program finds its pictures relative to itself: give relative install folders")
endif()
file(RELATIVE_PATH VELTRANA_TEMPLATES_FROM_PROGRAM /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${VELTRANA_TEMPLATES_INSTALL_DIR})
target_compile_definitions(veltrana_core PRIVATE VELTRANA_TEMPLATES_FROM_PROGRAM="${VELTRANA_TEMPLATES_FROM_PROGRAM}")

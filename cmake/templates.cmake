# The built-in template pictures (background motifs and corner ornaments) are drawn at build time by
# tools/art/make-template-art.cpp into Templates/ beside the program; they are never stored in the repository.
set(VELTRANA_TEMPLATE_PICTURES)
foreach(n RANGE 1 11)
  list(APPEND VELTRANA_TEMPLATE_PICTURES ${VELTRANA_TEMPLATES_DIR}/tlo_${n}.jpg)
endforeach()
foreach(n RANGE 1 8)
  list(APPEND VELTRANA_TEMPLATE_PICTURES ${VELTRANA_TEMPLATES_DIR}/naroznik_${n}.png)
endforeach()

# The generator is pure number crunching: built optimised and without sanitizers in every build tree, so that
# drawing takes seconds; it needs only cairo and libjpeg-turbo.
add_executable(make-template-art ${CMAKE_SOURCE_DIR}/tools/art/make-template-art.cpp)
set_target_properties(make-template-art PROPERTIES COMPILE_OPTIONS "-O2;-Wall;-Wextra" LINK_OPTIONS "" AUTOMOC OFF)
target_link_libraries(make-template-art PRIVATE PkgConfig::DRAWLIBS PkgConfig::TURBOJPEG Threads::Threads)

add_custom_command(
  OUTPUT ${VELTRANA_TEMPLATE_PICTURES}
  COMMAND make-template-art ${VELTRANA_TEMPLATES_DIR}
  DEPENDS make-template-art
  COMMENT "Drawing the built-in template pictures"
  VERBATIM)
add_custom_target(template_pictures ALL DEPENDS ${VELTRANA_TEMPLATE_PICTURES})

# Installed with the program's data; the program looks there when no Templates/ lies beside its binary.
include(GNUInstallDirs)
set(VELTRANA_TEMPLATES_INSTALL_DIR ${CMAKE_INSTALL_FULL_DATADIR}/veltrana/Templates)
install(FILES ${VELTRANA_TEMPLATE_PICTURES} DESTINATION ${VELTRANA_TEMPLATES_INSTALL_DIR})
target_compile_definitions(veltrana_core PRIVATE VELTRANA_TEMPLATES_INSTALL_DIR="${VELTRANA_TEMPLATES_INSTALL_DIR}")

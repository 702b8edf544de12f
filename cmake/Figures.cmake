# Skeleton data of every figure kind is generated at build time into the build tree's asset
# overlay (${CMAKE_BINARY_DIR}/assets/skeletons), from the rigs, builds and motions in
# tools/figuregen: one program instead of thirty hand-kept JSON files that would drift apart.
set(FIGUREGEN_OUT "${CMAKE_BINARY_DIR}/assets")
set(FIGUREGEN_STAMP "${FIGUREGEN_OUT}/skeletons.stamp")

add_executable(figuregen tools/figuregen/figuregen.cpp)
target_compile_options(figuregen PRIVATE ${STORYBET_WARNINGS})
target_link_libraries(figuregen PRIVATE nlohmann_json::nlohmann_json)

add_custom_command(
  OUTPUT "${FIGUREGEN_STAMP}"
  COMMAND figuregen "${FIGUREGEN_OUT}"
  COMMAND ${CMAKE_COMMAND} -E touch "${FIGUREGEN_STAMP}"
  DEPENDS figuregen
  COMMENT "Generating skeleton data"
  VERBATIM)
add_custom_target(figures ALL DEPENDS "${FIGUREGEN_STAMP}")
add_dependencies(storybet_engine figures)

# Placeholder sound clips are synthesised at build time into the build tree's asset overlay
# (${CMAKE_BINARY_DIR}/assets), so no recordings live in the repository.
set(STORYBET_BUILD_ASSETS_DIR "${CMAKE_BINARY_DIR}/assets")
set(SOUNDGEN_RECIPES "${CMAKE_SOURCE_DIR}/tools/soundgen/recipes.json")
set(SOUNDGEN_STAMP "${STORYBET_BUILD_ASSETS_DIR}/sounds.stamp")

add_executable(soundgen tools/soundgen/soundgen.cpp)
# Optimised even in Debug: unoptimised synthesis makes every recipe edit cost ~10 s.
target_compile_options(soundgen PRIVATE ${STORYBET_WARNINGS} -O2)
target_link_libraries(soundgen PRIVATE nlohmann_json::nlohmann_json)

add_custom_command(
  OUTPUT "${SOUNDGEN_STAMP}"
  COMMAND soundgen "${SOUNDGEN_RECIPES}" "${STORYBET_BUILD_ASSETS_DIR}"
  COMMAND ${CMAKE_COMMAND} -E touch "${SOUNDGEN_STAMP}"
  DEPENDS soundgen "${SOUNDGEN_RECIPES}"
  COMMENT "Synthesising placeholder sounds"
  VERBATIM)
add_custom_target(sounds ALL DEPENDS "${SOUNDGEN_STAMP}")

target_compile_definitions(storybet_engine PUBLIC STORYBET_BUILD_ASSETS="${STORYBET_BUILD_ASSETS_DIR}")
add_dependencies(storybet_engine sounds)

# Fails when an #include runs against the order of the layers or of the game's folders, listing each
# one as "file:line: reason". The order (a folder may include itself and those before it):
#   layers:        engine, framework, kit, game, app
#   inside game/:  its root (Common.h), presentation, obstacles, levels, characters, looks, scene
# sandbox/ (a program of its own on the kit) sits beside game/: it uses kit/ and below, never game/ or
# app/. The backends (engine/<part>/backend) are included only by themselves, app/, sandbox/, bench/
# and tests/. bench/ and tests/ may include every layer (tests/ the sandbox too); nothing else
# includes bench/, tests/ or sandbox/. Every project include names its path from the project root. docs/architecture.md draws
# the same order.
#   cmake -DROOT=<project dir> -P tools/check_includes.cmake
if(NOT ROOT)
  message(FATAL_ERROR "check_includes: give the project directory with -DROOT=<dir>")
endif()

set(LAYERS engine framework kit game app)
# "." is the game's root folder.
set(GAME_FOLDERS . presentation obstacles levels characters looks scene)
set(SANDBOX_USES engine framework kit sandbox)
set(ROOTS ${LAYERS} sandbox bench tests)
list(JOIN LAYERS " < " LAYER_ORDER)
list(JOIN GAME_FOLDERS " < " GAME_ORDER)
string(REPLACE ". <" "its root <" GAME_ORDER "${GAME_ORDER}")

# Sets <out> to the rank of `path` in its layer's order: the layer's index for a layer, and for a file
# under game/ the index of its game folder; -1 when it has none.
function(layer_of path out)
  string(REGEX MATCH "^[^/]+" top "${path}")
  list(FIND LAYERS "${top}" rank)
  set(${out} ${rank} PARENT_SCOPE)
endfunction()

function(game_folder_of path out)
  if(path MATCHES "^game/([^/]+)/")
    set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  else()
    set(${out} "." PARENT_SCOPE)
  endif()
endfunction()

set(problems "")
set(checked 0)
foreach(root ${ROOTS})
  file(GLOB_RECURSE sources RELATIVE "${ROOT}" "${ROOT}/${root}/*.h" "${ROOT}/${root}/*.cpp")
  foreach(source ${sources})
    math(EXPR checked "${checked} + 1")
    string(REGEX MATCH "^[^/]+" from "${source}")
    layer_of("${source}" fromRank)
    set(fromBackend "")
    if(source MATCHES "^(engine/[^/]+/backend)/")
      set(fromBackend "${CMAKE_MATCH_1}")
    endif()
    set(fromGame "")
    if(from STREQUAL "game")
      game_folder_of("${source}" fromGame)
      list(FIND GAME_FOLDERS "${fromGame}" fromGameRank)
      if(fromGameRank LESS 0)
        list(APPEND problems "${source}: game/${fromGame}/ has no place in the game's folder order")
        continue()
      endif()
    endif()

    # One list entry a line; the characters a CMake list treats specially are taken out first.
    file(READ "${ROOT}/${source}" content)
    string(REGEX REPLACE "[][;\\]" "_" content "${content}")
    string(REPLACE "\n" ";" lines "${content}")
    set(number 0)
    foreach(line IN LISTS lines)
      math(EXPR number "${number} + 1")
      if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
        continue()
      endif()
      set(included "${CMAKE_MATCH_1}")
      set(where "${source}:${number}: \"${included}\"")
      string(REGEX MATCH "^[^/]+" to "${included}")
      list(FIND ROOTS "${to}" toRoot)
      if(toRoot LESS 0)
        # Tests include their folder's helpers and tests/support by shorter paths.
        if(NOT from STREQUAL "tests")
          list(APPEND problems "${where} does not name its path from the project root")
        endif()
        continue()
      endif()

      if(to MATCHES "^(bench|tests|sandbox)$" AND NOT to STREQUAL from
         AND NOT (to STREQUAL "sandbox" AND from STREQUAL "tests"))
        list(APPEND problems "${where}: only ${to}/ includes ${to}/")
        continue()
      endif()
      if(included MATCHES "^(engine/[^/]+/backend)/" AND NOT CMAKE_MATCH_1 STREQUAL fromBackend
         AND NOT from MATCHES "^(app|sandbox|bench|tests)$")
        list(APPEND problems
             "${where}: only app/, sandbox/, bench/, tests/ and the backend itself include a backend")
        continue()
      endif()
      if(from STREQUAL "sandbox")
        list(FIND SANDBOX_USES "${to}" allowed)
        if(allowed LESS 0)
          list(APPEND problems "${where}: sandbox/ uses kit/ and below, never ${to}/")
        endif()
        continue()
      endif()
      if(fromRank LESS 0)
        continue()
      endif()
      layer_of("${included}" toRank)
      if(toRank GREATER fromRank)
        list(APPEND problems "${where}: ${from}/ comes before ${to}/ (${LAYER_ORDER})")
        continue()
      endif()
      if(from STREQUAL "game" AND to STREQUAL "game")
        game_folder_of("${included}" toGame)
        list(FIND GAME_FOLDERS "${toGame}" toGameRank)
        if(toGameRank GREATER fromGameRank OR toGameRank LESS 0)
          list(APPEND problems
               "${where}: game/${fromGame}/ comes before game/${toGame}/ (inside game/: ${GAME_ORDER})")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

if(checked EQUAL 0)
  message(FATAL_ERROR "check_includes: no sources under ${ROOT}")
endif()
if(problems)
  list(LENGTH problems count)
  string(REPLACE ";" "\n  " listed "${problems}")
  message(FATAL_ERROR "check_includes: ${count} problem(s) with the include order:\n  ${listed}")
endif()
message(STATUS "check_includes: the includes of ${checked} files follow the order")

# Every library comes from Debian packages (scripts/install-deps.sh installs them).
find_package(glm CONFIG REQUIRED)
find_package(fmt CONFIG REQUIRED)
find_package(nlohmann_json CONFIG REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(Threads REQUIRED)
# CLI11: the command line's commands, options and help texts (header-only).
find_package(CLI11 CONFIG REQUIRED)
# libsodium: salted password hashes of team users.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
# ENet: the room service over UDP (`pinehunt serve`, `phone`). hiredis: the shared lobby of
# several servers on Redis (the tests start Debian's redis-server themselves).
pkg_check_modules(ENET REQUIRED IMPORTED_TARGET libenet)
pkg_check_modules(HIREDIS REQUIRED IMPORTED_TARGET hiredis)
if(PINEHUNT_TESTS)
  find_package(GTest CONFIG REQUIRED)
endif()
if(PINEHUNT_BENCH)
  find_package(benchmark CONFIG REQUIRED)
endif()
# Bullet: collision detection only (no dynamics). Recast/Detour: navigation; Debian ships no
# CMake package for it, so the headers and libraries are found directly.
find_path(BULLET_COLLISION_INCLUDE_DIR btBulletCollisionCommon.h PATH_SUFFIXES bullet REQUIRED)
find_library(BULLET_COLLISION_LIBRARY BulletCollision REQUIRED)
find_library(BULLET_LINEAR_MATH_LIBRARY LinearMath REQUIRED)
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(RECAST_LIBRARY Recast REQUIRED)
find_library(DETOUR_LIBRARY Detour REQUIRED)
find_library(DETOUR_CROWD_LIBRARY DetourCrowd REQUIRED)
# The browser test of the replay and balance pages: Node (Debian nodejs, npm) drives the
# system's Chromium (Debian chromium) through playwright-core from the npm registry
# (tests/browser/package-lock.json). Optional: the test is skipped without them.
if(PINEHUNT_TESTS)
  find_program(PINEHUNT_NODE node)
  find_program(PINEHUNT_CHROMIUM NAMES chromium chromium-browser)
endif()

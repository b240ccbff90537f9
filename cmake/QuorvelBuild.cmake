# How this project's own targets are compiled and linked, so that a fresh
# machine builds both trees (default and sanitizer) in reasonable time.

# Every program and library is linked by LLD where it is installed
# (scripts/setup installs it): the test programs and benchmarks each carry the
# whole application, and LLD links them several times faster than the default
# linker.
find_program(QUORVEL_LLD NAMES ld.lld HINTS /usr/lib/llvm-16/bin NO_CACHE)
if(QUORVEL_LLD)
  get_filename_component(QUORVEL_LLD_DIR "${QUORVEL_LLD}" DIRECTORY)
  set(QUORVEL_LLD_OPTIONS "-fuse-ld=lld")
  if(NOT QUORVEL_LLD_DIR STREQUAL "/usr/bin")
    list(PREPEND QUORVEL_LLD_OPTIONS "-B${QUORVEL_LLD_DIR}")
  endif()
  add_link_options(${QUORVEL_LLD_OPTIONS})
endif()

# The headers that nearly every source of a target includes, parsed once per
# target instead of once per source. Only the standard library's, Qt's and
# the test frameworks': the project's own headers change too often to be
# worth it, and each source still includes what it uses.
set(QUORVEL_PCH_COMMON
  <algorithm> <chrono> <exception> <functional> <memory> <optional>
  <stdexcept> <utility> <vector>
  <QByteArray> <QDateTime> <QDir> <QFile> <QHash> <QJsonArray> <QJsonDocument>
  <QJsonObject> <QJsonValue> <QList> <QObject> <QPointer> <QSet> <QString>
  <QStringList> <QUrl> <QVariant> <QVariantMap>)

# Precompiled headers and unity batches for one target. Sources are compiled
# several to a translation unit (`UNITY_BUILD_BATCH_SIZE`), so file-local
# names must not collide across files of one target.
function(quorvel_fast_build target)
  cmake_parse_arguments(arg "NO_UNITY" "" "HEADERS" ${ARGN})
  target_precompile_headers(${target} PRIVATE ${QUORVEL_PCH_COMMON} ${arg_HEADERS})
  if(QUORVEL_UNITY_BUILD AND NOT arg_NO_UNITY)
    set_target_properties(${target} PROPERTIES
      UNITY_BUILD ON
      UNITY_BUILD_MODE BATCH
      UNITY_BUILD_BATCH_SIZE ${QUORVEL_UNITY_BATCH})
    # A coroutine's frame that holds a value of a file-local type is seen as
    # a header's type in a batch; that is what batching means, not a fault.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

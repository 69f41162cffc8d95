#!/bin/bash
# Installs what is missing, builds and runs the whole test suite: the program built for use with
# gcc, with the tests of its package and of its exports by the web's checkers; then everything
# built with clang under AddressSanitizer and UndefinedBehaviorSanitizer, which runs every other
# test and holds the fuzzers, which then fuzz the page reader and the window's loader for a
# minute. Exits non-zero on the first failure or sanitizer report.
set -euo pipefail
cd "$(dirname "$0")/.."

# Chromium renders exported sites headless, to check them against the program's own canvas, and
# poppler-utils reads the text out of the PDFs that pages are drawn into. The web's checkers judge
# the exports: the Nu HTML checker on Java, axe-core in Chromium through playwright-core on node,
# and linkchecker; the npm packages go into the build tree, pinned, with no script of theirs run
# (the checker runs on Debian's Java, none downloaded). The publishing tests publish to Apache with
# mod_dav.
bash scripts/install-deps.sh clang libclang-rt-14-dev xdotool chromium poppler-utils \
    default-jre-headless linkchecker nodejs apache2 apache2-utils
command -v npm >/dev/null || bash scripts/install-deps.sh npm
web_tools="$PWD/build/web-tools"
mkdir -p "$web_tools"
npm install --prefix "$web_tools" --no-save --no-audit --no-fund --no-package-lock \
    --ignore-scripts playwright-core@1.65.1 axe-core@4.14.1 vnu-jar@26.9.27

echo "== Build for use with gcc, with the benchmarks, and run the tests that need that build"
# Each test runs where it finds most: these judge the installed files, the package and the exported
# pages, and hold the program to its memory bounds, which the sanitized build is allowed more of;
# every other test runs under the sanitizers below. Line tables are debug information enough for a
# stack trace, and far quicker to build than the full kind.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DQUORVANE_WEB_TOOLS="$web_tools"
cmake --build build -j2 --target tests_of_the_build_for_use quorvane_bench
ctest --test-dir build --output-on-failure -j2 -L "packaging|web-checkers|memory"

echo "== Build with clang under AddressSanitizer and UndefinedBehaviorSanitizer, with the fuzzers"
# At -O1, as the sanitizers advise, with line tables for their reports: every access is checked as
# at -O2, and the build takes far less time.
CC=clang CXX=clang++ cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DQUORVANE_FUZZ=ON \
    -DQUORVANE_BENCHMARKS=OFF -DQUORVANE_WEB_TOOLS="$web_tools"
cmake --build build-sanitize -j2
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:halt_on_error=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizer/lsan.supp:print_suppressions=0"

echo "== Test under the sanitizers"
# All but those of the package and of the exports by the web's checkers, which ran above.
ctest --test-dir build-sanitize --output-on-failure -j2 -LE "packaging|web-checkers"

echo "== Fuzz the page reader for 45 seconds and the window's page loader for 15"
mkdir -p build-sanitize/corpus-reader build-sanitize/corpus-loader
build-sanitize/fuzz_page_reader -max_total_time=45 -timeout=10 -rss_limit_mb=2048 \
    -malloc_limit_mb=256 -max_len=1200000 -artifact_prefix=build-sanitize/reader- \
    build-sanitize/corpus-reader tests/fuzz/corpus
QT_QPA_PLATFORM=offscreen build-sanitize/fuzz_page_loader -max_total_time=15 -timeout=10 \
    -rss_limit_mb=2048 -malloc_limit_mb=256 -max_len=1200000 -artifact_prefix=build-sanitize/loader- \
    build-sanitize/corpus-loader tests/fuzz/corpus

#!/bin/sh
# Round trips of the exchange files through the programs they exist for.
# Run once from the repository root after building (build/): peers write
# their files and what they read back from them; the program's test writes
# its files (ORVO_UPDATE_GOLDEN=1); the peers read those. Everything lands in
# tests/data/exchange/roundtrip/, which the suite reads without R or Python.
# Needs Debian r-base-core with r-cran-ape, python3-dendropy,
# python3-biopython, python3-pandas, python3-xlrd and gnumeric.
set -e
export LANG=C.UTF-8 LC_ALL=C.UTF-8
Rscript tests/reference/exchange_roundtrip.R write
/usr/bin/python3 tests/reference/exchange_roundtrip.py write
ORVO_UPDATE_GOLDEN=1 build/tests/shell/formats/exchangeroundtrip_test --gtest_filter='ExchangeRoundTrip.*'
Rscript tests/reference/exchange_roundtrip.R read
Rscript tests/reference/exchange_digits.R
/usr/bin/python3 tests/reference/exchange_roundtrip.py read

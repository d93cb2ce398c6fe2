#!/usr/bin/env bash
# Debian's shellcheck over every shell script of the repository (tests/, scripts/, the
# package's launcher, run.sh and test.sh), following what each sources; any finding fails. .shellcheckrc at the root says
# where the sourced helpers are.
set -euo pipefail
root=${1:?the repository root}
cd "$root"
mapfile -t scripts < <(find tests scripts packaging -name '*.sh' | sort)
scripts+=(run.sh test.sh)
shellcheck --external-sources "${scripts[@]}"
echo "shellcheck: ${#scripts[@]} scripts, no finding"

#!/usr/bin/env bash
# The faces stand side by side over the core: the page's engine (web/) includes no header
# of the command line's (cli/), and no face reaches past the core's door to layouts
# (lab/solvedlayout.h) into the solver.
#   check_faces.sh SOURCE_DIR
set -uo pipefail
source_dir=$1
status=0

cli_headers=$(cd "$source_dir/cli" && ls -- *.h | sed 's/\./\\./g' | paste -sd'|')
hits=$(grep -snE "#include *\"($cli_headers)\"" "$source_dir"/web/*.{h,cpp})
if [ -n "$hits" ]; then
    echo "the page's engine includes the command line's headers:"; echo "$hits"; status=1
fi
solver='#include *"(layoutsolution|discreteproblem|multigrid|densesolve)\.h"|\<(SolveLayout|SolveProblem|BuildProblem)\('
hits=$(grep -snE "$solver" "$source_dir"/{cli,python,web}/*.{h,cpp})
if [ -n "$hits" ]; then
    echo "a face calls the solver itself:"; echo "$hits"; status=1
fi
[ $status -eq 0 ] && echo "the faces stand side by side over the core"
exit $status

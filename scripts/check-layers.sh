#!/usr/bin/env bash
# Checks the layering of the sources: each file includes only from its own layer and the
# layers below it. Prints every include that breaks the rule (file, line, include, why) and
# exits 1 when there is any.
#
#   src/core/<layer>/  the core's layers, from the bottom up:
#                      platform, base, media, mhl, rules, model, jobs, control
#                      (Qt headers: Qt Core's only)
#   src/testmedia/     the core and itself
#   src/gui/           the core and itself
#   cli/               the core, testmedia and its own files
#
# Usage: scripts/check-layers.sh [SOURCE_DIR [QTCORE_INCLUDE_DIR]]
# With QTCORE_INCLUDE_DIR (the folder holding QtCore's headers) a core file's <Q...> include
# must name a Qt Core header.
set -u
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
qtcore=${2:-}
layers=(platform base media mhl rules model jobs control)

rank_of() {
    local i
    for i in "${!layers[@]}"; do
        [ "${layers[$i]}" = "$1" ] && { echo "$i"; return; }
    done
    echo -1
}

failures=0
report() {
    echo "$1:$2: includes $3: $4"
    failures=$((failures + 1))
}

cd "$root" || exit 2
while IFS= read -r file; do
    own_layer=""
    own_rank=-1
    case $file in
    src/core/*)
        own_layer=${file#src/core/}
        own_layer=${own_layer%%/*}
        own_rank=$(rank_of "$own_layer")
        if [ "$own_rank" -lt 0 ]; then
            echo "$file: lies in src/core/$own_layer/, which is no layer (${layers[*]})"
            failures=$((failures + 1))
            continue
        fi
        ;;
    esac
    while IFS=: read -r line text; do
        if [[ $text =~ \#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
            inc=${BASH_REMATCH[1]}
            shown="\"$inc\""
            case $file in
            src/core/*)
                case $inc in
                core/*)
                    target=${inc#core/}
                    target=${target%%/*}
                    target_rank=$(rank_of "$target")
                    if [ "$target_rank" -lt 0 ]; then
                        report "$file" "$line" "$shown" "core/$target is no layer"
                    elif [ "$target_rank" -gt "$own_rank" ]; then
                        report "$file" "$line" "$shown" "$target lies above $own_layer"
                    fi
                    ;;
                gui/*) report "$file" "$line" "$shown" "the core may not include the GUI" ;;
                testmedia/*) report "$file" "$line" "$shown" "the core may not include testmedia" ;;
                *) report "$file" "$line" "$shown" "includes in src/ name their folder from src/" ;;
                esac
                ;;
            src/testmedia/*)
                case $inc in
                core/* | testmedia/*) ;;
                *) report "$file" "$line" "$shown" "testmedia includes only the core and itself" ;;
                esac
                ;;
            src/gui/*)
                case $inc in
                core/* | gui/*) ;;
                *) report "$file" "$line" "$shown" "the GUI includes only the core and itself" ;;
                esac
                ;;
            cli/*)
                case $inc in
                gui/*) report "$file" "$line" "$shown" "kelvara-cli may not include the GUI" ;;
                esac
                ;;
            esac
        elif [[ $file == src/core/* && $text =~ \#[[:space:]]*include[[:space:]]*\<(Q[A-Za-z0-9_/]*)\> ]]; then
            inc=${BASH_REMATCH[1]}
            case $inc in
            */*)
                [[ $inc == QtCore/* ]] ||
                    report "$file" "$line" "<$inc>" "the core links Qt Core only"
                ;;
            *)
                if [ -n "$qtcore" ] && [ ! -e "$qtcore/$inc" ]; then
                    report "$file" "$line" "<$inc>" "not a Qt Core header: the core links Qt Core only"
                fi
                ;;
            esac
        fi
    done < <(grep -n -E '^[[:space:]]*#[[:space:]]*include' "$file")
done < <(find src cli -type f \( -name '*.h' -o -name '*.cpp' \) | sort)

if [ "$failures" -gt 0 ]; then
    echo "$failures include(s) break the layering"
    exit 1
fi
echo "layering: every include goes to the file's own layer or below"

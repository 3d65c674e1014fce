#!/usr/bin/env bash
# The include check refuses each kind of wrong include and passes a tree that
# keeps to its modules. Each case is one file in a small tree of its own.
set -euo pipefail
check=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# path | line | expected (pass or fail)
cases=(
    'src/platform/core/A.cpp|#include "platform/render/Mesh.h"|pass'
    'src/platform/core/A.cpp|#include "core/Manager.h"|fail'
    'src/platform/core/A.cpp|#include "platform/desktop/GlRenderer.h"|fail'
    'src/platform/ui/A.cpp|#include <SDL.h>|fail'
    'src/platform/render/A.cpp|#include <epoxy/gl.h>|fail'
    'src/platform/core/A.cpp|#include "../../core/Manager.h"|fail'
    'src/platform/desktop/A.cpp|#include "platform/desktop/GlShader.h"|pass'
    'src/platform/desktop/A.cpp|#include <SDL.h>|pass'
    'src/platform/desktop/A.cpp|#include "platform/headless/ScriptedRewardedAds.h"|fail'
    'src/platform/web/A.cpp|#include "platform/gles/GlRenderer.h"|pass'
    'src/platform/gles/A.cpp|#include "platform/desktop/SdlBackend.h"|fail'
    'src/units/A.cpp|#include "platform/gles/GlRenderer.h"|fail'
    'src/platform/web/A.cpp|#include "units/Player.h"|fail'
    'src/units/A.cpp|#include "platform/core/Engine.h"|pass'
    'src/units/A.cpp|#include "../core/Manager.h"|fail'
    'src/units/A.cpp|#include "platform/desktop/SdlBackend.h"|fail'
    'src/scene/A.cpp|#include "platform/headless/ScriptedRewardedAds.h"|fail'
    'src/scene/A.cpp|#include <SDL.h>|fail'
    'src/app/A.cpp|#include "platform/desktop/SdlBackend.h"|pass'
    'tests/A.cpp|#include "platform/headless/ScriptedRewardedAds.h"|pass'
    'src/platform/gadgets/A.cpp|#include "platform/core/Engine.h"|fail'
    'src/platform/A.cpp|#include "platform/core/Engine.h"|fail'
)

failed=0
for c in "${cases[@]}"; do
    IFS='|' read -r path line expected <<<"$c"
    tree="$work/tree"
    rm -rf "$tree"
    mkdir -p "$tree/$(dirname "$path")" "$tree/src/platform/core"
    printf '%s\n' "$line" >"$tree/$path"
    if "$check" "$tree" >/dev/null 2>&1; then got=pass; else got=fail; fi
    if [ "$got" != "$expected" ]; then
        echo "FAIL: $path with '$line': expected $expected, got $got"
        failed=1
    fi
done
[ "$failed" -eq 0 ] && echo "include check: all ${#cases[@]} cases as expected"
exit "$failed"

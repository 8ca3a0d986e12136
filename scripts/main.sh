#!/usr/bin/env bash
# Installs what is missing, builds, and runs the main job: sample frames of every
# source format that decodes are made with the test encoder and decoded.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset default
cmake --build --preset default
build/default/tools/nacre-demo "$@"

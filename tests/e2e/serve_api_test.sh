#!/usr/bin/env bash
# keihi serve over loopback, from tests/e2e/serve_api_test.py (Debian's
# Python, which the test dependencies install).
exec /usr/bin/python3 "$(dirname "$0")/serve_api_test.py"

#!/usr/bin/env bash
# keihi serve in headless chromium, from tests/e2e/serve_browser_test.py
# (Debian's Python with python3-selenium).
exec /usr/bin/python3 "$(dirname "$0")/serve_browser_test.py"

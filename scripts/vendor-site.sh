# Sourced by scripts that run the player against the bundled vendor site.
#   start_vendor_site BUILD_FOLDER LOG_FILE
# starts the site of that build on the loopback ports the build was configured with and returns
# once it serves, with its process id in site_pid; when it does not start, prints its log and
# ends the calling script.
start_vendor_site() {
  local build=$1 log=$2 vendor_host probe_port
  vendor_host=$(sed -n "s/^QUELVO_VENDOR_HOST:[A-Z]*=//p" "$build/CMakeCache.txt")
  probe_port=$(sed -n "s/^QUELVO_PROBE_PORT:[A-Z]*=//p" "$build/CMakeCache.txt")
  "$build/demo/site/quelvo-demo-site" --https-port "${vendor_host##*:}" --probe-port "$probe_port" \
    --cert "$build/demo-site/localhost-cert.pem" --key "$build/demo-site/localhost-key.pem" >"$log" 2>&1 &
  site_pid=$!
  for _ in $(seq 100); do grep -q '^ready' "$log" && break; sleep 0.1; done
  if ! grep -q '^ready' "$log"; then
    cat "$log"
    kill "$site_pid" 2>/dev/null || true
    exit 1
  fi
}

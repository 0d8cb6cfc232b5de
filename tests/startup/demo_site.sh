# Sourced by the start-up scripts: starts the bundled vendor site on the test ports in the
# background and waits until it serves. Sets site_pid; its log is "$work/site.log".
#   usage: start_demo_site SITE CERTIFICATE_FOLDER HTTPS_PORT PROBE_PORT
start_demo_site() {
  "$1" --https-port "$3" --probe-port "$4" \
    --cert "$2/localhost-cert.pem" --key "$2/localhost-key.pem" >"$work/site.log" 2>&1 &
  site_pid=$!
  for _ in $(seq 100); do grep -q '^ready' "$work/site.log" && break; sleep 0.1; done
  grep -q '^ready' "$work/site.log" || { cat "$work/site.log"; exit 1; }
}

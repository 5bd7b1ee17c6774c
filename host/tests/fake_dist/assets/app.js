// Stand-in page for host tests: once loaded it asks the host for the reminder
// status, which is the signal that the page and the bridge are up.
const host = window.__NUVRA_HOST__;
if (host) {
  host.invoke('nuvra_reminders', { action: 'status', entries: null }).then(
    (status) => { document.getElementById('app').dataset.status = JSON.stringify(status); },
    (error) => { document.getElementById('app').dataset.error = String(error.message); },
  );
}

// The other end of the bridge, injected into the top-level document of the
// program's own pages in a private script world: only this world can post to
// the host's message handler, so neither frames nor the page's own scripts
// hold a direct line to the host. Requests and replies are JSON text carried
// by DOM events ('nuvra-host-request' in, 'nuvra-host-reply' out).
(() => {
  if (window.top !== window) return;
  const { protocol, hostname } = window.location;
  if (protocol !== 'yoxa:' || hostname !== 'localhost') return;
  const handlers = window.webkit && window.webkit.messageHandlers;
  const channel = handlers && handlers.nuvraHost;
  if (!channel) return;
  const post = channel.postMessage.bind(channel);
  const answer = (id, reply) =>
    window.dispatchEvent(new CustomEvent('nuvra-host-reply', { detail: JSON.stringify({ id, ...reply }) }));
  window.addEventListener('nuvra-host-request', (event) => {
    const detail = event.detail;
    if (typeof detail !== 'string') return;
    let id;
    try {
      id = JSON.parse(detail).id;
    } catch {
      return;
    }
    if (typeof id !== 'number') return;
    Promise.resolve()
      .then(() => post(detail))
      .then(
        (text) => answer(id, { text: String(text) }),
        (error) => answer(id, { error: String((error && error.message) || error) }),
      );
  });
})();

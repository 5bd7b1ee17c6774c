// Defines the page's host command bridge, window.__NUVRA_HOST__, with
// invoke(command, args) returning a promise of the command's JSON value. It
// exists only in the top-level document of the program's own pages. The
// page's world cannot reach the host itself: calls travel as DOM events to
// the channel script (channel.js), which runs in a private script world.
(() => {
  if (window.top !== window) return;
  const { protocol, hostname } = window.location;
  if (protocol !== 'yoxa:' || hostname !== 'localhost') return;
  const pending = new Map();
  let next = 0;
  const dispatch = EventTarget.prototype.dispatchEvent;
  window.addEventListener('nuvra-host-reply', (event) => {
    let reply;
    try {
      reply = JSON.parse(String(event.detail));
    } catch {
      return;
    }
    const settle = pending.get(reply && reply.id);
    if (!settle) return;
    pending.delete(reply.id);
    settle(reply);
  });
  const invoke = (command, args) =>
    new Promise((resolve, reject) => {
      next += 1;
      const id = next;
      const request = JSON.stringify({ id, command: String(command), args: args === undefined ? {} : args });
      pending.set(id, (reply) => {
        if (typeof reply.text !== 'string') {
          reject(new Error(reply.error || 'The host did not answer'));
          return;
        }
        try {
          const answer = JSON.parse(reply.text);
          if (answer.ok) resolve(answer.value);
          else reject(new Error(answer.message));
        } catch (error) {
          reject(error);
        }
      });
      dispatch.call(window, new CustomEvent('nuvra-host-request', { detail: request }));
    });
  Object.defineProperty(window, '__NUVRA_HOST__', {
    value: Object.freeze({ invoke }),
    writable: false,
    configurable: false,
    enumerable: false,
  });
})();

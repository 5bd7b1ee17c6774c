// Defines the page's host command bridge, window.__NUVRA_HOST__, with
// invoke(command, args) returning a promise of the command's JSON value. It
// exists only in the top-level document of the program's own pages.
(() => {
  if (window.top !== window) return;
  const { protocol, hostname } = window.location;
  const local =
    (protocol === 'yoxa:' && hostname === 'localhost') ||
    ((protocol === 'http:' || protocol === 'https:') && hostname === 'yoxa.localhost');
  if (!local) return;
  const handlers = window.webkit && window.webkit.messageHandlers;
  const channel = handlers && handlers.nuvraHost;
  if (!channel) return;
  const post = channel.postMessage.bind(channel);
  const invoke = (command, args) =>
    Promise.resolve()
      .then(() => post(JSON.stringify({ command: String(command), args: args === undefined ? {} : args })))
      .then((text) => {
        const answer = JSON.parse(text);
        if (answer.ok) return answer.value;
        throw new Error(answer.message);
      });
  Object.defineProperty(window, '__NUVRA_HOST__', {
    value: Object.freeze({ invoke }),
    writable: false,
    configurable: false,
    enumerable: false,
  });
})();

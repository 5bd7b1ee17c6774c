// The window's own title bar: Back and Forward, the application name as the
// drag strip, Minimise / Maximise / Close, and eight edge resize handles.
// Self-contained: it loads nothing and touches no application data.

const NUVRA_UNAVAILABLE = 'Window control unavailable. Use the desktop window menu.';

const NUVRA_ICONS = {
  back: 'M14 6l-6 6 6 6M8 12h12',
  forward: 'M10 6l6 6-6 6M4 12h12',
  minimize: 'M5 12h14',
  maximize: 'M6 6h12v12H6z',
  restore: 'M8 8h10v10H8zM6 15H4V4h11v2',
  close: 'M6 6l12 12M18 6L6 18',
};

const NUVRA_EDGES = ['north', 'south', 'east', 'west', 'north-east', 'north-west', 'south-east', 'south-west'];

// Frame geometry. Injected as a constructed style sheet: the page's content
// policy allows no inline style, and adopted sheets are not inline style.
const NUVRA_TITLEBAR_CSS = `
html[data-nuvra-desktop] { --nuvra-titlebar-height: 36px; }
.nuvra-titlebar { position: relative; z-index: 90; display: flex; align-items: stretch;
  height: 36px; min-height: 36px; box-sizing: border-box; user-select: none; -webkit-user-select: none; }
.nuvra-titlebar-navigation, .nuvra-window-controls { display: flex; flex: 0 0 auto; }
.nuvra-window-button { display: inline-flex; align-items: center; justify-content: center;
  width: 40px; height: 36px; margin: 0; padding: 0; border: 0; background: transparent;
  color: inherit; font: inherit; }
.nuvra-titlebar-navigation .nuvra-window-button { width: 32px; }
.nuvra-window-button svg { width: 16px; height: 16px; }
.nuvra-window-button:disabled { opacity: 0.4; }
.nuvra-window-button:hover:not(:disabled) { background: rgba(127, 127, 127, 0.18); }
.nuvra-window-close:hover:not(:disabled) { background: #c42b1c; color: #fff; }
.nuvra-titlebar-drag { flex: 1 1 auto; min-width: 0; display: block; line-height: 36px;
  text-align: center; overflow: hidden; white-space: nowrap; text-overflow: ellipsis; }
.nuvra-window-status { position: absolute; width: 1px; height: 1px; margin: -1px; padding: 0;
  border: 0; overflow: hidden; clip: rect(0 0 0 0); clip-path: inset(50%); white-space: nowrap; }
.nuvra-window-resize { position: fixed; z-index: 90; }
.nuvra-window-resize-north { top: 0; left: 10px; right: 10px; height: 5px; cursor: ns-resize; }
.nuvra-window-resize-south { bottom: 0; left: 10px; right: 10px; height: 5px; cursor: ns-resize; }
.nuvra-window-resize-east { right: 0; top: 10px; bottom: 10px; width: 5px; cursor: ew-resize; }
.nuvra-window-resize-west { left: 0; top: 10px; bottom: 10px; width: 5px; cursor: ew-resize; }
.nuvra-window-resize-north-east { top: 0; right: 0; width: 10px; height: 10px; cursor: nesw-resize; }
.nuvra-window-resize-north-west { top: 0; left: 0; width: 10px; height: 10px; cursor: nwse-resize; }
.nuvra-window-resize-south-east { bottom: 0; right: 0; width: 10px; height: 10px; cursor: nwse-resize; }
.nuvra-window-resize-south-west { bottom: 0; left: 0; width: 10px; height: 10px; cursor: nesw-resize; }
html[data-nuvra-maximized="true"] .nuvra-window-resize { display: none; }
html[data-nuvra-workspace] .nuvra-titlebar { position: fixed; top: 0; left: 0; right: 0;
  background: transparent; pointer-events: none; }
html[data-nuvra-workspace] .nuvra-titlebar-navigation,
html[data-nuvra-workspace] .nuvra-titlebar-drag { display: none; }
html[data-nuvra-workspace] .nuvra-window-controls { margin-left: auto; pointer-events: auto; }
html[data-nuvra-workspace] .nuvra-window-resize { pointer-events: auto; }
`;

// The invoke the host boots the title bar with: "close" only asks the page to
// close (it saves first, then closes through the bridge itself); every other
// action goes to the host's window command.
function nuvraHostWindowInvoke(action) {
  if (action === 'close') {
    window.dispatchEvent(new Event('nuvra-close-request'));
    return undefined;
  }
  return window.__NUVRA_HOST__.invoke('nuvra_window', { action });
}

function mountNuvraTitlebar({ appName, invoke }) {
  if (document.querySelector('[data-nuvra-titlebar]')) return window.__NUVRA_TITLEBAR__;

  const root = document.documentElement;
  const svgNs = 'http://www.w3.org/2000/svg';
  let maximized = false;
  let stateTimer;
  let navigation = { back: () => {}, forward: () => {} };

  const element = (tag, className, attributes = {}) => {
    const node = document.createElement(tag);
    if (className) node.className = className;
    for (const [name, value] of Object.entries(attributes)) node.setAttribute(name, value);
    return node;
  };
  const drawIcon = (button, icon) => {
    const svg = document.createElementNS(svgNs, 'svg');
    svg.setAttribute('viewBox', '0 0 24 24');
    svg.setAttribute('width', '24');
    svg.setAttribute('height', '24');
    svg.setAttribute('aria-hidden', 'true');
    svg.setAttribute('focusable', 'false');
    const path = document.createElementNS(svgNs, 'path');
    path.setAttribute('d', NUVRA_ICONS[icon]);
    path.setAttribute('fill', 'none');
    path.setAttribute('stroke', 'currentColor');
    path.setAttribute('stroke-width', '1.5');
    path.setAttribute('stroke-linecap', 'round');
    path.setAttribute('stroke-linejoin', 'round');
    svg.append(path);
    button.replaceChildren(svg);
  };
  const label = (button, text) => {
    button.setAttribute('aria-label', text);
    button.setAttribute('title', text);
  };
  const button = (text, icon, className = 'nuvra-window-button') => {
    const node = element('button', className, { type: 'button' });
    label(node, text);
    drawIcon(node, icon);
    return node;
  };

  const header = element('header', 'nuvra-titlebar', {
    'data-nuvra-titlebar': '',
    'aria-label': `${appName} window`,
  });
  const nav = element('nav', 'nuvra-titlebar-navigation', { 'aria-label': 'Window navigation' });
  const back = button('Back', 'back');
  const forward = button('Forward', 'forward');
  back.disabled = true;
  forward.disabled = true;
  nav.append(back, forward);
  const drag = element('div', 'nuvra-titlebar-drag', { 'data-nuvra-drag': '' });
  drag.textContent = appName;
  const controls = element('div', 'nuvra-window-controls');
  const minimize = button('Minimize window', 'minimize');
  const maximize = button('Maximize window', 'maximize');
  const close = button('Close window', 'close', 'nuvra-window-button nuvra-window-close');
  controls.append(minimize, maximize, close);
  const status = element('span', 'nuvra-window-status', { role: 'status' });
  header.append(nav, drag, controls, status);
  const handles = NUVRA_EDGES.map((edge) => {
    const handle = element('div', `nuvra-window-resize nuvra-window-resize-${edge}`, { 'aria-hidden': 'true' });
    handle.addEventListener('mousedown', (event) => {
      if (event.button !== 0 || maximized) return;
      event.preventDefault();
      call(`resize-${edge}`);
    });
    return handle;
  });
  header.append(...handles);

  const apply = (reply) => {
    if (!reply || typeof reply !== 'object' || typeof reply.maximized !== 'boolean') return;
    maximized = reply.maximized;
    root.setAttribute('data-nuvra-maximized', maximized ? 'true' : 'false');
    label(maximize, maximized ? 'Restore window' : 'Maximize window');
    drawIcon(maximize, maximized ? 'restore' : 'maximize');
    status.textContent = '';
  };
  const call = (action) =>
    Promise.resolve()
      .then(() => invoke(action))
      .then(apply)
      .catch(() => {
        status.textContent = NUVRA_UNAVAILABLE;
      });

  back.addEventListener('click', () => navigation.back());
  forward.addEventListener('click', () => navigation.forward());
  minimize.addEventListener('click', () => call('minimize'));
  maximize.addEventListener('click', () => call('toggle-maximize'));
  close.addEventListener('click', () => call('close'));
  drag.addEventListener('mousedown', (event) => {
    if (event.button !== 0) return;
    if (event.target instanceof Element && event.target.closest('button, a, input, [role="tablist"]')) return;
    event.preventDefault();
    call(event.detail === 2 ? 'toggle-maximize' : 'drag');
  });

  let sheet;
  if (typeof CSSStyleSheet === 'function' && 'adoptedStyleSheets' in document) {
    sheet = new CSSStyleSheet();
    sheet.replaceSync(NUVRA_TITLEBAR_CSS);
    document.adoptedStyleSheets = [...document.adoptedStyleSheets, sheet];
  }
  root.setAttribute('data-nuvra-desktop', '');
  document.body.insertBefore(header, document.body.firstChild);

  const onResize = () => {
    clearTimeout(stateTimer);
    stateTimer = setTimeout(() => {
      stateTimer = undefined;
      call('state');
    }, 80);
  };
  window.addEventListener('resize', onResize);

  const controller = {
    setNavigation({ canBack, canForward, back: goBack, forward: goForward }) {
      navigation = {
        back: typeof goBack === 'function' ? goBack : () => {},
        forward: typeof goForward === 'function' ? goForward : () => {},
      };
      back.disabled = !canBack;
      forward.disabled = !canForward;
    },
    dispose() {
      clearTimeout(stateTimer);
      stateTimer = undefined;
      window.removeEventListener('resize', onResize);
      header.remove();
      root.removeAttribute('data-nuvra-desktop');
      if (sheet) document.adoptedStyleSheets = document.adoptedStyleSheets.filter((s) => s !== sheet);
      delete window.__NUVRA_TITLEBAR__;
    },
  };
  window.__NUVRA_TITLEBAR__ = controller;
  call('state');
  window.dispatchEvent(new Event('nuvra-titlebar-ready'));
  return controller;
}

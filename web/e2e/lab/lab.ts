// A page that exposes the page's own modules to end-to-end tests, so storage
// and crypto run against the browser's real IndexedDB and Web Crypto.
import * as base64 from '../../src/vault/base64';
import * as crypto from '../../src/vault/crypto';
import * as store from '../../src/vault/store';
import * as lifecycle from '../../src/vault/lifecycle';
import * as backend from '../../src/ops/backend';
import * as dispatcher from '../../src/ops/dispatcher';
import * as appState from '../../src/ops/app-state';
import * as toasts from '../../src/ops/toasts';
import { UndoStack } from '../../src/ops/undo-stack';
import { loadEngine } from '../../src/core/load-engine';

const lab = { base64, crypto, store, lifecycle, backend, dispatcher, appState, toasts, UndoStack, loadEngine };
export type Lab = typeof lab;

declare global {
  interface Window {
    lab: Lab;
  }
}

window.lab = lab;
document.documentElement.dataset.labReady = 'true';

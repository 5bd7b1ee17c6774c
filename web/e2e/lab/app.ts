// The whole application (vault root view and shell) on a page of its own,
// with the open vault's services on the window, so end-to-end tests can make
// changes the screens of this build do not offer yet.
import { mount } from 'svelte';
import '../../src/ui/styles/tokens.css';
import '../../src/ui/styles/base.css';
import '../../src/vault/forms.css';
import type { AppServices } from '../../src/app/services';
import AppLab from './AppLab.svelte';

declare global {
  interface Window {
    labServices?: AppServices;
  }
}

document.documentElement.dataset.theme = 'light';
const target = document.getElementById('app');
if (!target) throw new Error('The page has no #app element');
mount(AppLab, { target });

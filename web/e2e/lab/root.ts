// The vault's root view on a page of its own, with the settings page as the
// unlocked application, so end-to-end tests reach every vault screen.
import { mount } from 'svelte';
import '../../src/ui/styles/tokens.css';
import '../../src/ui/styles/base.css';
import '../../src/vault/forms.css';
import type { AppServices } from '../../src/app/services';
import RootLab from './RootLab.svelte';

declare global {
  interface Window {
    labServices?: AppServices;
  }
}

const target = document.getElementById('app');
if (!target) throw new Error('The page has no #app element');
mount(RootLab, { target });

import { mount } from 'svelte';
import './ui/styles/tokens.css';
import './ui/styles/base.css';
import './vault/forms.css';
import App from './App.svelte';
import './ui/todos/register';

performance.mark('yoxa:main');

// Until the vault says otherwise, the page follows the system's theme.
document.documentElement.dataset.theme = matchMedia('(prefers-color-scheme: dark)').matches ? 'dark' : 'light';

const target = document.getElementById('app');
if (!target) throw new Error('The page has no #app element');

export default mount(App, { target });

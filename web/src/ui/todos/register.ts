// Puts the todos page into the page registry; the application imports this once.
import { pages } from '../shell/ui-registry';
import TodosPage from './page/TodosPage.svelte';

pages.register('todos', TodosPage as never);

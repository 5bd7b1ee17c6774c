import { describe, expect, it } from 'vitest';
import { commandMatches, matchingCommands, paletteEntries, scopeOf, type PaletteEntry, type SearchHit } from './palette';

const command = (label: string, keywords = '', group = 'Commands'): PaletteEntry => ({
  key: label,
  label,
  icon: 'cog',
  group,
  keywords,
  run: () => {},
});

const COMMANDS = [
  command('New project', 'create add'),
  command('New tab'),
  command('Settings', 'preferences'),
  command('Café hours'),
];

const HITS: SearchHit[] = [
  { kind: 'View', key: 'inbox', title: 'Inbox', route: '#/todos/inbox' },
  { kind: 'View', key: 'evening', title: 'This Evening', route: '#/todos/evening' },
  { kind: 'View', key: 'someday', title: 'Someday', route: '#/todos/someday' },
  { kind: 'Saved view', key: 'v1', title: 'Weekly', route: '#/todos/today' },
  { kind: 'Area', key: 'home', title: 'Home', route: '#/todos?f=area%3Ahome' },
  { kind: 'Project', key: 'project:g', title: 'Garden', route: '#/todos/p/garden' },
  { kind: 'Heading', key: 'project:g/h1', title: 'Beds', detail: 'Garden', route: '#/todos/p/garden?g=heading' },
  { kind: 'Task', key: 'item:a', title: 'Prune roses', detail: 'Garden', route: '#/todos/item%3Aa' },
  { kind: 'Completed task', key: 'item:b', title: 'Water', route: '#/todos/item%3Ab' },
  { kind: 'Tag', key: 'tag:x', title: '#x', route: '#/todos?f=tag' },
];

function rows(text: string, scope: 'all' | 'commands' | 'create' = 'all') {
  const asked: string[] = [];
  const entries = paletteEntries({
    text,
    scope,
    commands: COMMANDS,
    search: (query) => {
      asked.push(query);
      return HITS;
    },
    open: () => {},
    create: async () => {},
  });
  return { asked, shown: entries.map((e) => `${e.group}|${e.icon}|${e.label}${e.hint ? `|${e.hint}` : ''}`) };
}

describe('command palette', () => {
  it.each([
    ['> new ', 'all', 'commands', 'new'],
    ['+  Buy bread ', 'all', 'create', 'Buy bread'],
    [' bread ', 'commands', 'commands', 'bread'],
    ['bread', 'create', 'create', 'bread'],
    ['', 'all', 'all', ''],
  ] as const)('%j in scope %s is %s with query %j', (text, chosen, scope, query) => {
    expect(scopeOf(text, chosen)).toEqual({ scope, query });
  });

  it.each([
    ['new', ['New project', 'New tab']],
    ['NEW add', ['New project']],
    ['prefer', ['Settings']],
    ['cafe', ['Café hours']],
    ['zz', []],
  ])('commands matching %j', (query, labels) => {
    expect(COMMANDS.filter((c) => commandMatches(c, query)).map((c) => c.label)).toEqual(labels);
  });

  it('with text: results with their icons and kinds, then matching commands, then the create entry', () => {
    const { asked, shown } = rows(' new ');
    expect(asked).toEqual(['new']);
    expect(shown).toEqual([
      'Results|list|Inbox|View',
      'Results|folder|Garden|Project',
      'Results|circle|Prune roses|Task',
      'Results|check|Water|Completed task',
      'Commands|cog|New project',
      'Commands|cog|New tab',
      'Create|plus|New task: “new”|Ctrl/⌘ Enter',
    ]);
  });

  it('without text: the create entry suggested first, then places to go', () => {
    expect(rows('').shown).toEqual([
      'Suggested|plus|New task',
      'Go to|list|Inbox|View',
      'Go to|folder|Garden|Project',
      'Go to|circle|Prune roses|Task',
      'Go to|check|Water|Completed task',
    ]);
  });

  it('the commands and create scopes show only their own rows', () => {
    expect(rows('>set').shown).toEqual(['Commands|cog|Settings']);
    expect(rows('+').shown).toEqual(['Create|plus|New task']);
    expect(rows('bread', 'create').shown).toEqual(['Create|plus|New task: “bread”|Ctrl/⌘ Enter']);
  });

  // The palette's own commands, with their keywords.
  const APP_COMMANDS = [
    command('Quick capture', 'new task add create'),
    command('New project', 'create add'),
    command('New tab'),
    command('Show projects', 'sidebar navigation projects'),
    command('Enter focus mode', 'focus rail'),
    command('Open right sidebar', 'todo details inspector'),
    command('Keyboard shortcuts'),
    command('Settings', 'preferences'),
  ];

  it.each([
    // Labels that hold the words win over keywords that do.
    ['new', ['New project', 'New tab']],
    ['NEW', ['New project', 'New tab']],
    ['new p', ['New project']],
    ['projects', ['Show projects']],
    // With no label holding every word, keywords and details count.
    ['new task', ['Quick capture']],
    ['add', ['Quick capture', 'New project']],
    ['new add', ['Quick capture', 'New project']],
    ['prefer', ['Settings']],
    ['inspector', ['Open right sidebar']],
    ['', APP_COMMANDS.map((c) => c.label)],
    ['zz', []],
  ])('commands found by %j', (query, labels) => {
    expect(matchingCommands(APP_COMMANDS, query).map((c) => c.label)).toEqual(labels);
  });

  it('">new" in the palette lists only the new-project and new-tab commands', () => {
    const shown = paletteEntries({
      text: '>new',
      scope: 'all',
      commands: APP_COMMANDS,
      search: () => HITS,
      open: () => {},
      create: async () => {},
    }).map((entry) => entry.label);
    expect(shown).toEqual(['New project', 'New tab']);
  });
});

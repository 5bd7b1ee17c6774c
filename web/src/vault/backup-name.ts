// The file name of an exported backup: the product kind and the UTC day.

export const BACKUP_MEDIA_TYPE = 'application/json';

export function backupFileName(at: Date): string {
  return `yoxa-todo-${at.toISOString().slice(0, 10)}.nuvra`;
}

#pragma once

class QObject;

// Frees a shared object while the application object is still whole (in its post routines), not
// among its children after it has gone. A network client's thread may go on delivering events until
// its owner is freed, and delivering an event needs the application: a child freed last can crash
// the process on its way out. Objects go in the reverse order they came; one freed earlier by
// someone else is skipped.
// Main thread.
void deleteWithApplication(QObject *object);

// Every QtWidgets header includes this one first. The editor's models are compiled with
// this folder ahead of Qt's, so a model that includes a widget header, directly or
// through another header, stops the build here.
#error "An editor model includes a QtWidgets header: models use QtCore at most; widgets live in files named *_window, *_widget, *_form, *_dialog or *_program."

// A file the fixture pages of the doc-path check name.

// Stands in for a library folder that holds no module yet.

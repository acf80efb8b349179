/* A shared object that lacks the engine's export table. */
int host_no_table_marker(void) { return 0; }

<?php
// The serving program fetches the pending request: the content of i.txt, but only while its
// client still waits for the answer. A request older than that is dropped (i.txt is emptied),
// so a bus frame whose client gave up never runs. Serving programs that fetch i.txt itself
// still work; they get every request, however old.
require __DIR__ . '/common.php';
relay_check_key();
relay_no_cache();
echo relay_fresh_request();

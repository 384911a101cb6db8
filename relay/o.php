<?php
// The serving program posts the answer to the pending request: the request is taken off i.txt,
// so it is not handed out again, and the answer waits for xi.php. Posting the same answer again
// changes nothing (the network may repeat a GET).
require __DIR__ . '/common.php';
relay_check_key();
relay_no_cache();
$hex = relay_hex_parameter();
relay_locked(function () use ($hex) {
    relay_data_write('answer', '_' . $hex);
    relay_replace('i.txt', '');
});

<?php
// The serving program posts the answer to the pending request: the request is taken off i.txt,
// so it is not handed out again, and the answer waits for xi.php (pieces posted before it is
// fetched are joined).
require __DIR__ . '/common.php';
relay_check_key();
relay_no_cache();
$hex = relay_hex_parameter();
relay_locked(function () use ($hex) {
    $pending = relay_read('answer.dat');
    relay_replace('answer.dat', ($pending === '' ? '_' : $pending) . $hex);
    relay_replace('i.txt', '');
});

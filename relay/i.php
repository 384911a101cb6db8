<?php
// The client posts a request: it becomes the pending request (i.txt) and any answer not
// fetched yet belongs to an earlier request, so it goes.
require __DIR__ . '/common.php';
relay_check_key();
relay_no_cache();
$hex = relay_hex_parameter();
relay_locked(function () use ($hex) {
    relay_replace('answer.dat', '');
    relay_replace('i.txt', '_' . $hex);
});

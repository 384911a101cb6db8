<?php
// The serving program fetches the pending request: the content of i.txt, but only while its
// client still waits for the answer. A request older than that is dropped (i.txt is emptied),
// so a bus frame whose client gave up never runs. Serving programs that fetch i.txt itself
// still work; they get every request, however old.
require __DIR__ . '/common.php';
relay_check_key();
relay_no_cache();
echo relay_locked(function () {
    $pending = relay_read('i.txt');
    if ($pending === '') {
        return '';
    }
    $posted = (float) relay_data_read('posted');
    $age = microtime(true) - $posted;
    if ($posted <= 0 || $age < 0 || $age > RELAY_REQUEST_LIFETIME) {
        relay_replace('i.txt', '');
        return '';
    }
    return $pending;
});

<?php
// The serving program waits for the pending request: as it.php, but with "wait=MS" the request
// is held until a request its client still waits for is there or the wait is over (empty then),
// so the request reaches the bus as soon as it is posted instead of at the next poll. The reply
// carries the X-Relay-Wait header when it waited; without it (or with a 404 from a relay folder
// that lacks this script) the program polls it.php as before.
require __DIR__ . '/common.php';
relay_check_key();
relay_no_cache();
$none = function () {
    return '';
};
echo relay_wait_for(relay_wait_ms(), function () {
    $pending = relay_fresh_request();
    return $pending === '' ? null : $pending;
}, $none);

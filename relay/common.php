<?php
// Shared by the relay's scripts: one pending request (the file i.txt, served as it is) and one
// pending answer, both changed only under an exclusive lock, so concurrent requests never see
// half a change, and an answer is handed out once.
//
// The scripts' own data (the answer, the sequences seen, the last fetch, the posting time) is
// kept in files named *.dat.php that begin with an exit: a web server that runs PHP (also PHP's
// built-in one, which knows no .htaccess) runs them and hands out nothing, so the data never
// leaves the folder without the key.
//
// Optional access key: put a line  <?php return 'some-long-random-text';  into key.php beside
// the scripts, and give the programs the URL with "?key=some-long-random-text". The scripts
// then refuse (403) every request without it (i.txt is a plain file: keep the folder's name
// secret as well, and use https).

// The longest i parameter taken: "_" and this many hex digits (a text of 3000 characters, far
// above any bus frame; the URL stays below the 8 KB common web servers take). A longer one is
// refused (400) rather than taken in part.
const RELAY_MAX_HEX = 6000;
// A request not taken by a serving program within this many seconds is dropped by it.php: its
// client has given up waiting for the answer (100 polls of 100 ms).
const RELAY_REQUEST_LIFETIME = 10;
// The posts' sequences remembered, so that a repeat of any of them is not taken again.
const RELAY_SEQUENCES_KEPT = 64;
const RELAY_DATA_HEAD = "<?php exit; ?>\n";
// Waiting requests: xi.php?wait=MS (the client) and iw.php?wait=MS (the serving program) hold the
// request until there is something to hand out or MS milliseconds have passed, at most this long
// (shared hosts end scripts that run long; the programs simply ask again).
const RELAY_WAIT_MAX_MS = 5000;
// A waiting script looks again this often; never more often.
const RELAY_WAIT_STEP_MS = 5;
// PHP's built-in web server serves one request at a time unless PHP_CLI_SERVER_WORKERS says more:
// a waiting request would hold up the post it waits for. A waiting client, a waiting serving
// program and a post take three workers; one more keeps a repeat or a stranger from blocking.
const RELAY_CLI_SERVER_WORKERS_TO_WAIT = 4;
// The reply header that tells a program the script waited as asked; a relay without waiting
// requests does not send it, and the program then polls.
const RELAY_WAIT_HEADER = 'X-Relay-Wait';

// The value of a query parameter when it is a plain text ('' for an array or nothing).
function relay_parameter($name) {
    return isset($_GET[$name]) && is_string($_GET[$name]) ? $_GET[$name] : '';
}

function relay_check_key() {
    $file = __DIR__ . '/key.php';
    if (!is_file($file)) {
        return;
    }
    $key = (string) include $file;
    if ($key !== '' && !hash_equals($key, relay_parameter('key'))) {
        http_response_code(403);
        exit;
    }
}

// The hex text after the leading "_" of the i parameter; only hex digits pass (anything else
// is an empty text). A parameter longer than the relay takes is refused whole.
function relay_hex_parameter() {
    $i = relay_parameter('i');
    if (strlen($i) > RELAY_MAX_HEX + 1) {
        http_response_code(400);
        exit;
    }
    if ($i !== '' && $i[0] === '_') {
        $i = substr($i, 1);
    }
    return preg_match('/^(?:[0-9A-Fa-f]{2})*$/', $i) ? strtoupper($i) : '';
}

// The client's sequence text of a request (the n parameter): letters, digits and "-", at most 64;
// '' when there is none. A request with the sequence of one already taken is a repeat of the
// same GET.
function relay_sequence() {
    $n = relay_parameter('n');
    return preg_match('/^[0-9A-Za-z-]{1,64}$/', $n) ? $n : '';
}

// Runs $change with the lock held.
function relay_locked($change) {
    $lock = fopen(__DIR__ . '/relay.lock', 'c');
    flock($lock, LOCK_EX);
    try {
        // Data files of earlier versions of the scripts were plain files anyone could fetch.
        foreach (['answer.dat', 'sequence.dat', 'fetched.dat'] as $old) {
            if (is_file(__DIR__ . '/' . $old)) {
                @unlink(__DIR__ . '/' . $old);
            }
        }
        return $change();
    } finally {
        flock($lock, LOCK_UN);
        fclose($lock);
    }
}

// Replaces a file at once: readers see the old content or the new one, never a part. The
// temporary name keeps the file's ending, so a data file is never served while it is written.
function relay_replace($name, $content) {
    $temporary = __DIR__ . '/tmp-' . getmypid() . '-' . $name;
    file_put_contents($temporary, $content);
    rename($temporary, __DIR__ . '/' . $name);
}

function relay_read($name) {
    $path = __DIR__ . '/' . $name;
    return is_file($path) ? (string) file_get_contents($path) : '';
}

// The scripts' own data: $name.dat.php, the exit line and the content.
function relay_data_read($name) {
    $content = relay_read($name . '.dat.php');
    $head = strlen(RELAY_DATA_HEAD);
    return substr($content, 0, $head) === RELAY_DATA_HEAD ? (string) substr($content, $head) : '';
}

function relay_data_write($name, $content) {
    relay_replace($name . '.dat.php', RELAY_DATA_HEAD . $content);
}

function relay_no_cache() {
    header('Content-Type: text/plain');
    header('Cache-Control: no-store');
}

// How long this request may wait: the wait parameter in milliseconds (digits only), at most
// RELAY_WAIT_MAX_MS and within PHP's time limit; 0 when it asks for no wait or the web server
// cannot hold a request while it serves the one it waits for.
function relay_wait_ms() {
    $asked = relay_parameter('wait');
    if (!preg_match('/^[0-9]{1,6}$/', $asked) || (int) $asked === 0) {
        return 0;
    }
    if (PHP_SAPI === 'cli-server' &&
        (int) getenv('PHP_CLI_SERVER_WORKERS') < RELAY_CLI_SERVER_WORKERS_TO_WAIT) {
        return 0;
    }
    $wait = min((int) $asked, RELAY_WAIT_MAX_MS);
    $limit = (int) ini_get('max_execution_time');
    if ($limit > 0) {
        $wait = min($wait, max(0, ($limit - 1) * 1000));
    }
    return $wait;
}

// Asks $look (which returns null while there is nothing to hand out) until it hands something
// out or $waitMs have passed, looking every RELAY_WAIT_STEP_MS; then $last gives the reply. Sends
// the wait header when it waits, so the program knows it need not poll.
function relay_wait_for($waitMs, $look, $last) {
    if ($waitMs > 0) {
        header(RELAY_WAIT_HEADER . ': ' . $waitMs);
    }
    $end = microtime(true) + $waitMs / 1000;
    for (;;) {
        $found = $look();
        if ($found !== null) {
            return $found;
        }
        if (microtime(true) + RELAY_WAIT_STEP_MS / 1000 > $end) {
            return $last();
        }
        usleep(RELAY_WAIT_STEP_MS * 1000);
        clearstatcache();
    }
}

// The pending request while its client still waits for the answer (it.php, iw.php); a request
// older than that is dropped (i.txt is emptied), so a bus frame whose client gave up never runs.
function relay_fresh_request() {
    return relay_locked(function () {
        $pending = relay_read('i.txt');
        if ($pending === '') {
            return '';
        }
        $posted = (float) relay_data_read('posted');
        // The posting time is kept to the millisecond, rounded: a request looked at within the
        // millisecond it was posted may seem a little younger than nothing. Only a time well in
        // the future (a posting time written by hand, a clock set back) is not believed.
        $age = microtime(true) - $posted;
        if ($posted <= 0 || $age < -1 || $age > RELAY_REQUEST_LIFETIME) {
            relay_replace('i.txt', '');
            return '';
        }
        return $pending;
    });
}
